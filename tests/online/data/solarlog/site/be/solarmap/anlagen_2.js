be|@HOST@|Centrale-photovoltaique-de-la-ferme-du-Grand-Chemin-Neuf|"5000|50.4|4.8
