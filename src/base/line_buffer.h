// SPDX-License-Identifier: MIT
// A reusable buffer for reading whole lines of any length, as the file readers take them (line
// feed kept, or the trailing white space cut off); and the opening of every text input.
#ifndef ORLAN_BASE_LINE_BUFFER_H
#define ORLAN_BASE_LINE_BUFFER_H

#include <cstddef>
#include <cstdio>

struct line_buffer {
  char* text;   // the last line read, NUL-terminated; owned
  size_t size;  // bytes of room in text
};

/* line_buffer_create: an empty buffer with room for a typical line. Abandons with
 * "Error allocating line buffer. Not enough memory?". */
line_buffer* line_buffer_create(void);

/* line_buffer_delete: releases the text and the record; null does nothing. */
void line_buffer_delete(line_buffer* b);

/* line_buffer_read: reads the next line of stream whole, up to and including its line feed
 * (the last line may lack one), into b->text. Returns 1, or 0 when nothing could be read (end
 * of input or a read error: the caller asks ferror). Growing the buffer may abandon with
 * "Error allocating line buffer. Not enough memory?". Cost: linear in the line's length,
 * amortised; no allocation once the buffer fits the longest line. */
int line_buffer_read(line_buffer* b, FILE* stream);

/* line_buffer_read_trimmed: line_buffer_read, then the line's trailing white space (isspace,
 * the line feed with it) cut off, as the SIF reader takes its lines; a NUL byte in the line
 * ends its text there. Returns 1 or 0 and abandons as line_buffer_read. Cost: as
 * line_buffer_read. */
int line_buffer_read_trimmed(line_buffer* b, FILE* stream);

/* text_open: opens the text file at path for reading, as fopen(path, "r") does, and moves
 * past a UTF-8 byte-order mark (the bytes EF BB BF) at its start, which editors on other
 * systems write and which no reader must take for part of a first name or number. Every
 * text input opens through here. Null when fopen fails. Cost: one open, at most three bytes
 * read (and put back when they are no mark). */
FILE* text_open(const char* path);

/* text_rewind: back to the start of stream and past its byte-order mark, for the readers
 * that read a file a second time. Returns 0, or -1 when the stream cannot be positioned.
 * Cost: a seek and at most three bytes. */
int text_rewind(FILE* stream);

#endif
