/* Decompresses a gzip file to nowhere the way tessar reads its input: one
   gzread call per 1 MiB block, with a 128 KiB stream buffer. Shows what
   zlib itself takes, without writing the bytes anywhere. */
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.gz\n", argv[0]);
    return 2;
  }
  gzFile stream = gzopen(argv[1], "rb");
  static unsigned char block[1 << 20];
  if (stream == NULL) return 1;
  gzbuffer(stream, 1 << 17);
  int count;
  while ((count = gzread(stream, block, sizeof block)) > 0) {
  }
  int error = Z_OK;
  gzerror(stream, &error);
  return count < 0 || error != Z_OK ? 1 : 0;
}
