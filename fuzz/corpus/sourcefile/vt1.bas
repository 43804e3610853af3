' VT1 program: keywords, variables and numbers
symbol LED = 0
For b0 = 1 TO 10 step 2
	for b1 = 0 to b13 ' tab before for
x=10 : y=b10 + bit15
high 7 : pause 500 : low 7
if b2 > &HFF then fim
if b3 = &H1F then next
w0 = &B1010 + $FF + %101
premio = 3 REM not a comment, Rem neither
goto loop rem a comment from here
serout 0,N2400,("até")
