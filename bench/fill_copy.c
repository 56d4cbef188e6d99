/* The least a whole headless show could cost as a process: a C program that
   only fills a 64000-byte frame and copies it to the screen, once for each
   image. Usage: fill_copy IMAGES */
#include <stdlib.h>
#include <string.h>

static unsigned char frame[64000], screen[64000];

int main(int argc, char** argv) {
  int images = argc > 1 ? atoi(argv[1]) : 0;
  for (int i = 0; i < images; ++i) {
    memset(frame, i & 0xFF, sizeof frame);
    memcpy(screen, frame, sizeof screen);
    /* The bytes are seen, so that neither call can be left out. */
    __asm__ volatile("" : : "r"(frame), "r"(screen) : "memory");
  }
  return 0;
}
