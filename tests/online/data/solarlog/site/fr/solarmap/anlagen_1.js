fr|@HOST@|maison|"69000|45.7|4.8
fr|@HOST@|Le Chalet d|"74000|46|6
fr|@HOST@|../x|"75000|48|2
fr|@HOST@|Gite|"33000|44|0
