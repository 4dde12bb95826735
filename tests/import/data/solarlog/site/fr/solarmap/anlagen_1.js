fr|127.0.0.1/maison|Maison|"69000|45.7|4.8
fr|solar.example/chalet|Le Chalet d|"74000|46|6
fr|solar.example/evil|../x|"75000|48|2
fr|solar.example/gite|Gite|"33000|44|0
