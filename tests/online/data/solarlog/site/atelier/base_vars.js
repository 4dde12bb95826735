var AnlagenKWP=5000
var SLTyp = "100"
var AnzahlWR = 1
var Intervall = 600
WRInfo[0]=new Array("WRTL 5000","SN20",5000,0,"S1",1,null)
