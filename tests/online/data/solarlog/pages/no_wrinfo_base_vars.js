var AnlagenKWP=3000
var AnzahlWR = 1
var Intervall = 300
