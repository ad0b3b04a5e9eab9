; A stand-in for the main game program as a DOS program, a .COM (which DOS loads from a
; file named VRX.EXE too, as it has no MZ signature): copies USED.DAT of the current
; folder into SEEN.TXT, then ends with status 0 (1 where a file fails).
; nasm -f bin -o VRX.EXE seen.asm
        org 100h
start:  mov dx, used
        mov ax, 3D00h          ; open USED.DAT for reading
        int 21h
        jc fail
        mov bx, ax
        mov dx, buffer
        mov cx, 512
        mov ah, 3Fh            ; read up to 512 bytes
        int 21h
        jc fail
        mov [count], ax
        mov ah, 3Eh            ; close
        int 21h
        mov dx, seen
        xor cx, cx
        mov ah, 3Ch            ; create SEEN.TXT
        int 21h
        jc fail
        mov bx, ax
        mov dx, buffer
        mov cx, [count]
        mov ah, 40h            ; write what was read
        int 21h
        jc fail
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
fail:   mov ax, 4C01h
        int 21h
used    db "USED.DAT", 0
seen    db "SEEN.TXT", 0
count   dw 0
buffer:
