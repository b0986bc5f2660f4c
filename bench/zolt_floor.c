/* zolt-floor SCRIPT: the least work a station list needs, for comparing the
 * whole program with. Reads the received lines ("rx " lines) of a scenario
 * script such as `zolt-corpus 2000 100000 7` writes, finds each line's
 * sender (the text before its '>'), looks the sender up in a hash table and
 * keeps a copy of the line as the sender's latest. Prints the number of
 * lines and of stations. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Station {
  char* call;
  char* line;
  size_t line_size;
};

static struct Station* table;
static size_t table_size = 1u << 12; /* a power of two, kept at most half full */
static size_t stations;

static uint32_t Hash(const char* s, size_t n) {
  uint32_t h = 2166136261u; /* FNV-1a */
  for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)s[i]) * 16777619u;
  return h;
}

static struct Station* Slot(struct Station* t, size_t size, const char* call, size_t n) {
  size_t i = Hash(call, n) & (size - 1);
  while (t[i].call && (strncmp(t[i].call, call, n) != 0 || t[i].call[n] != '\0')) i = (i + 1) & (size - 1);
  return &t[i];
}

static void Grow(void) {
  const size_t size = table_size * 2;
  struct Station* t = calloc(size, sizeof *t);
  if (!t) exit(1);
  for (size_t i = 0; i < table_size; ++i)
    if (table[i].call) *Slot(t, size, table[i].call, strlen(table[i].call)) = table[i];
  free(table);
  table = t;
  table_size = size;
}

static void Keep(const char* line, size_t n) {
  const char* gt = memchr(line, '>', n);
  const size_t call_size = gt ? (size_t)(gt - line) : n;
  struct Station* s = Slot(table, table_size, line, call_size);
  if (!s->call) {
    s->call = malloc(call_size + 1);
    if (!s->call) exit(1);
    memcpy(s->call, line, call_size);
    s->call[call_size] = '\0';
    if (++stations * 2 > table_size) {
      Grow();
      s = Slot(table, table_size, line, call_size);
    }
  }
  if (s->line_size < n + 1) {
    free(s->line);
    s->line = malloc(n + 1);
    if (!s->line) exit(1);
    s->line_size = n + 1;
  }
  memcpy(s->line, line, n);
  s->line[n] = '\0';
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zolt-floor SCRIPT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 2;
  }
  table = calloc(table_size, sizeof *table);
  if (!table) return 1;
  char buf[4096];
  long lines = 0;
  while (fgets(buf, sizeof buf, in)) {
    if (strncmp(buf, "rx ", 3) != 0) continue;
    size_t n = strlen(buf + 3);
    while (n && (buf[3 + n - 1] == '\n' || buf[3 + n - 1] == '\r')) --n;
    Keep(buf + 3, n);
    ++lines;
  }
  fclose(in);
  printf("%ld lines, %zu stations\n", lines, stations);
  return 0;
}
