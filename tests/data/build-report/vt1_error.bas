print 1
'err ERRO: na linha 1
