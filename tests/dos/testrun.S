# TESTRUN.COM KB TICK: runs LOADER.COM from the current directory with at
# most KB kilobytes of conventional memory left free for it (0: all there
# is), and, when TICK is not 0, a Ctrl-Break at that timer tick after the
# start, done as the BIOS does it: the keyboard buffer emptied, INT 1Bh
# called, the zero word put into the buffer. Then writes the child's exit
# code and the video mode it left to standard output: "exit 203 mode 13".
        .code16
        .globl  _start
_start:
        movw    $stack_top, %sp
        # Keep only this program's own paragraphs.
        movw    $stack_top + 15, %bx
        shrw    $4, %bx
        movw    $0x4A00, %ax
        int     $0x21
        movw    $0x81, %si
        call    number
        movw    %ax, free_kb
        call    number
        movw    %ax, countdown
        # Take all free memory but KB kilobytes into one block of our own.
        cmpw    $0, free_kb
        je      1f
        movw    $0x4800, %ax
        movw    $0xFFFF, %bx            # fails, and tells the largest block
        int     $0x21
        movw    free_kb, %ax
        movw    $6, %cx
        shlw    %cl, %ax                # kilobytes to paragraphs
        subw    %ax, %bx
        jbe     1f
        movw    $0x4800, %ax
        int     $0x21
        jc      1f
        movw    %ax, hog
1:
        # The timer's user hook (INT 1Ch), which counts the ticks down.
        movw    $0x351C, %ax
        int     $0x21
        movw    %bx, old_tick
        movw    %es, old_tick + 2
        movw    $0x251C, %ax
        movw    $on_tick, %dx
        int     $0x21
        # EXEC LOADER.COM with an empty command line.
        movw    %ds, params + 4
        movw    %ds, params + 8
        movw    %ds, params + 12
        pushw   %ds
        popw    %es
        movw    %sp, saved_sp
        movw    $params, %bx
        movw    $program, %dx
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movw    saved_sp, %sp
        sti
        sbbw    %si, %si                # the carry of EXEC: it failed
        # The timer's hook back.
        pushw   %ds
        movw    $0x251C, %ax
        ldsw    old_tick, %dx
        int     $0x21
        popw    %ds
        movw    $0xFF, %bx              # EXEC failed: report 255 and mode FF
        movw    %bx, %cx
        testw   %si, %si
        jnz     2f
        movb    $0x4D, %ah              # the child's exit code in AL
        int     $0x21
        movb    %al, %bl
        movb    $0x0F, %ah              # the video mode in AL
        int     $0x10
        movb    %al, %cl
2:
        movw    %bx, exit_code
        # "exit DDD mode HH"
        movw    $line + 5, %di
        movw    %bx, %ax
        movb    $100, %dl
        divb    %dl
        addb    $'0', %al
        movb    %al, (%di)
        movb    %ah, %al
        xorb    %ah, %ah
        movb    $10, %dl
        divb    %dl
        addw    $0x3030, %ax
        movw    %ax, 1(%di)
        movb    %cl, %al
        shrb    $4, %al
        call    hex_digit
        movb    %al, line + 14
        movb    %cl, %al
        call    hex_digit
        movb    %al, line + 15
        movw    $0x4000, %ax
        movw    $1, %bx
        movw    $line_end - line, %cx
        movw    $line, %dx
        int     $0x21
        cmpw    $0, hog
        je      3f
        movw    hog, %es
        movb    $0x49, %ah
        int     $0x21
3:
        movb    exit_code, %al
        movb    $0x4C, %ah
        int     $0x21

# The next decimal number of the command line at SI, in AX (0 if none).
number:
        xorw    %ax, %ax
        movw    $10, %cx
4:      movb    (%si), %bl
        cmpb    $' ', %bl
        jne     5f
        incw    %si
        jmp     4b
5:      movb    (%si), %bl
        subb    $'0', %bl
        cmpb    $9, %bl
        ja      6f
        mulw    %cx
        xorb    %bh, %bh
        addw    %bx, %ax
        incw    %si
        jmp     5b
6:      ret

# The low four bits of AL as a hex digit.
hex_digit:
        andb    $0x0F, %al
        addb    $'0', %al
        cmpb    $'9', %al
        jbe     7f
        addb    $'A' - '9' - 1, %al
7:      ret

on_tick:
        cmpw    $0, %cs:countdown
        je      8f
        decw    %cs:countdown
        jnz     8f
        pushw   %ds
        pushw   %bx
        movw    $0x40, %bx
        movw    %bx, %ds
        movw    0x80, %bx               # the buffer's start: empty it
        movw    %bx, 0x1A
        movw    %bx, 0x1C
        orb     $0x80, 0x71             # the BIOS's own break flag
        int     $0x1B
        movw    0x1C, %bx               # then the zero word
        movw    $0, (%bx)
        addw    $2, %bx
        cmpw    0x82, %bx
        jb      9f
        movw    0x80, %bx
9:      movw    %bx, 0x1C
        popw    %bx
        popw    %ds
8:      ljmp    *%cs:old_tick

program:
        .asciz  "LOADER.COM"
empty_tail:
        .byte   0, 0x0D
params:
        .word   0                       # the parent's environment
        .word   empty_tail, 0
        .word   0x5C, 0
        .word   0x6C, 0
line:
        .ascii  "exit 000 mode 00\r\n"
line_end:
free_kb:
        .word   0
countdown:
        .word   0
hog:
        .word   0
exit_code:
        .word   0
saved_sp:
        .word   0
old_tick:
        .word   0, 0
        .balign 16
        .space  512
stack_top:
        .section .note.GNU-stack, "", @progbits
