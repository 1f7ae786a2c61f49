// A reusable buffer for reading whole lines, of any length, line feed kept, as the GW,
// edge-list and similarity-matrix readers need them.
#ifndef ORLAN_NETWORK_LINE_BUFFER_H
#define ORLAN_NETWORK_LINE_BUFFER_H

#include <cstddef>
#include <cstdio>

struct line_buffer {
  char* text;   // the last line read, NUL-terminated; owned
  size_t size;  // bytes of room in text
};

/* line_buffer_malloc: an empty buffer with room for a typical line. Abandons with
 * "Error allocating line buffer. Not enough memory?". */
line_buffer* line_buffer_malloc(void);

/* line_buffer_delete: releases the text and the record; null does nothing. */
void line_buffer_delete(line_buffer* b);

/* line_buffer_read: reads the next line of stream whole, up to and including its line feed
 * (the last line may lack one), into b->text. Returns 1, or 0 when nothing could be read (end
 * of input or a read error: the caller asks ferror). Growing the buffer may abandon with
 * "Error allocating line buffer. Not enough memory?". Cost: linear in the line's length,
 * amortised; no allocation once the buffer fits the longest line. */
int line_buffer_read(line_buffer* b, FILE* stream);

#endif
