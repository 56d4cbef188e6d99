# Start-up of LOADER.COM. DOS loads a .COM at offset 100h of its segment
# with CS = DS = ES = SS and gives it all free memory; the show allocates
# its two frames from DOS, so the program first gives back what lies
# beyond its own 64 KB. Ctrl-Break and Ctrl-C are caught: the run-time
# ends the run itself at its next key taken or line written.
        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $0xFFFC, %esp           # the top of the segment, upper half clear
        sti
        cld
        # Clear the BSS: the particle grid, the glyphs, the frames' handles.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        # Keep 64 KB (1000h paragraphs) from the PSP on.
        movw    $0x4A00, %ax
        movw    $0x1000, %bx
        int     $0x21
        jnc     1f
        movw    $too_small, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21
1:
        # Ctrl-Break (INT 1Bh): note it; Ctrl-C from DOS (INT 23h): ignore it.
        movw    $0x351B, %ax
        int     $0x21
        movw    %bx, old_break
        movw    %es, old_break + 2
        movw    %ds, %ax
        movw    %ax, %es
        movw    $0x251B, %ax
        movw    $on_break, %dx
        int     $0x21
        movw    $0x2523, %ax
        movw    $on_ctrl_c, %dx
        int     $0x21
        xorl    %eax, %eax
        xorl    %ebx, %ebx
        xorl    %ecx, %ecx
        xorl    %edx, %edx
        xorl    %esi, %esi
        xorl    %edi, %edi
        xorl    %ebp, %ebp
#ifdef LOADER_REPLAY
        calll   loader_replay_entry     # the test build: dos/replay.h
#else
        calll   ProgramEntry
#endif
        movw    $0x4C00, %ax
        int     $0x21

on_break:
        movb    $1, %cs:loader_break_flag
        iret
on_ctrl_c:
        iret

# loader_exit(code in AL): the Ctrl-Break vector back, then DOS's exit.
        .globl  loader_exit
loader_exit:
        movb    %al, %bl
        pushw   %ds
        movw    old_break, %dx
        movw    old_break + 2, %ax
        movw    %ax, %ds
        movw    $0x251B, %ax
        int     $0x21
        popw    %ds
        movb    %bl, %al
        movb    $0x4C, %ah
        int     $0x21

        .section .data
        .globl  loader_break_flag
loader_break_flag:
        .byte   0
old_break:
        .word   0, 0
too_small:
        .ascii  "Not enough memory$"

        .section .note.GNU-stack, "", @progbits
