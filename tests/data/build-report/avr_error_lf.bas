A = 1
B = 2
C = 3
'erro 6 falta THEN
