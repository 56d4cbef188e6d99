/* LOADER.COM: one flat image loaded at offset 100h of its segment. Code,
   data, the BSS and the stack share the 64 KB segment; the stack grows
   down from its top. */
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .constructors : { __constructors = .; *(.init_array*) *(.ctors*) __constructors_end = .; }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
  /DISCARD/ : { *(.eh_frame) *(.comment) *(.note*) *(.note.GNU-stack) }
  ASSERT(__constructors == __constructors_end, "static constructors need a run-time this program has not")
  ASSERT(__bss_end <= 0xF000, "code, data and BSS leave under 4 KB for the stack")
}
