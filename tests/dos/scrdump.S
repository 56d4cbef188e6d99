# SCRDUMP.COM: writes the 4000 bytes of the text screen (B800:0000, 80 x 25
# characters and attributes) to standard output, for the tests to read what
# a program left on the screen.
        .code16
        .globl  _start
_start:
        movw    $0x4000, %ax            # write to a handle
        movw    $1, %bx                 # standard output
        movw    $4000, %cx
        pushw   %ds
        movw    $0xB800, %dx
        movw    %dx, %ds
        xorw    %dx, %dx
        int     $0x21
        popw    %ds
        movw    $0x4C00, %ax
        int     $0x21
        .section .note.GNU-stack, "", @progbits
