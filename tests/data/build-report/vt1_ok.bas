'obj FF
print 1
