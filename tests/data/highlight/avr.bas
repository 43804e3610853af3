' AVR BASIC for the M8 board
DIM counter AS BYTE
FOR counter = 0 TO 255 STEP 5
  PRINT counter ' digits 123 in a comment are grey
  /* block 42 comment: digits stay green */
NEXT
/* open across
lines 7 */ GOSUB sub1
WHILE x < 10 : INCR x : WEND
x = &H1F + &HFF
/* never closed 99
END