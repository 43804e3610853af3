X = 1
'uso 9 8 7
