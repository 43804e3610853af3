print 1
'err ERRO: [1;31mcor[0m e  fim
