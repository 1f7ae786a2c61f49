// SPDX-License-Identifier: MIT
#include "network/foreign_checks.h"

#include <libxml/xmlreader.h>
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "base/orl_error.h"
#include "network/read_errors.h"

namespace {

bool blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// The line (from 1) where the first token longer than FOREIGN_TOKEN_MAX starts, or 0. With
// markup (GraphML) a token is a run of bytes without "<" or ">": a text or a whole tag, its
// attribute values within; otherwise a quoted text (blanks and line feeds in it included) or
// a run of bytes without white space.
int long_token_line(const char* bytes, size_t size, bool markup) {
  int line = 1;
  int start = 1;
  size_t run = 0;
  bool quoted = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    bool breaks;
    if (markup) {
      breaks = c == '<' || c == '>';
    } else if (c == '"') {
      quoted = !quoted;
      breaks = true;
    } else {
      breaks = !quoted && blank(c);
    }
    if (breaks) {
      run = 0;
    } else {
      if (run == 0) start = line;
      if (++run > FOREIGN_TOKEN_MAX) return start;
    }
    line += c == '\n';
  }
  return 0;
}

// The end of the line that starts at i: the index of its line feed, or size.
size_t line_end(const char* bytes, size_t size, size_t i) {
  const void* feed = memchr(bytes + i, '\n', size - i);
  return feed ? static_cast<size_t>(static_cast<const char*>(feed) - bytes) : size;
}

// The first "*Vertices N" line of a Pajek file (the keyword in any case, as igraph takes it):
// each of the N vertices needs a line of its own ("1 a" at least) to be named, so a count
// beyond a third of the bytes after that line is refused before igraph makes the vertices.
void check_pajek_count(const char* bytes, size_t size, const char* path) {
  int line = 1;
  for (size_t i = 0; i < size; ++line) {
    const size_t end = line_end(bytes, size, i);
    size_t p = i;
    while (p < end && blank(bytes[p])) ++p;
    const size_t keyword = p;
    while (p < end && !blank(bytes[p])) ++p;
    if (p - keyword == 9 && strncasecmp(bytes + keyword, "*vertices", 9) == 0) {
      while (p < end && blank(bytes[p])) ++p;
      long long count = 0;
      for (; p < end && isdigit(static_cast<unsigned char>(bytes[p])); ++p) {
        if (count < (1LL << 40)) count = count * 10 + (bytes[p] - '0');
      }
      const size_t after = end < size ? size - end - 1 : 0;
      if (count > static_cast<long long>(after / 3)) {
        network_line_error("Vertex count larger than the file", line, path);
      }
      return;
    }
    i = end + 1;
  }
}

bool word_byte(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A GML file holds one graph: a second "graph [...]" at the top level, which igraph would
// skip, is refused with its line. Quoted texts and "#" comments are passed over.
void check_gml_graphs(const char* bytes, size_t size, const char* path) {
  int line = 1;
  int depth = 0;
  int graphs = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c == '"') {
      for (++i; i < size && bytes[i] != '"'; ++i) line += bytes[i] == '\n';
    } else if (c == '#') {
      i = line_end(bytes, size, i);
      line += i < size;
    } else if (c == '[' || c == ']') {
      depth += c == '[' ? 1 : -1;
    } else if (word_byte(c)) {
      const size_t start = i;
      while (i + 1 < size && word_byte(bytes[i + 1])) ++i;
      if (depth == 0 && i + 1 - start == 5 && memcmp(bytes + start, "graph", 5) == 0 &&
          ++graphs == 2) {
        network_line_error("Second graph", line, path);
      }
    } else {
      line += c == '\n';
    }
  }
}

struct reader_free {
  void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};

[[noreturn]] void no_memory_for_ids() {
  orl_error_memory("node ids");
  orl_quit(1);
}

// The id of the node element the reader is on, or an empty text when it has none.
std::string node_id(xmlTextReader* reader) {
  xmlChar* id = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>("id"));
  if (!id) return std::string();
  std::string text(reinterpret_cast<const char*>(id));
  xmlFree(id);
  return text;
}

}  // namespace

void foreign_check_before_parse(const char* bytes, size_t size, graph_igraph_format format,
                                const char* path) {
  const int line = long_token_line(bytes, size, format == GRAPH_GRAPHML);
  if (line > 0) network_line_error("Name or value longer than 65536 bytes", line, path);
  if (format == GRAPH_PAJEK) check_pajek_count(bytes, size, path);
  if (format == GRAPH_GML) check_gml_graphs(bytes, size, path);
}

void foreign_check_graphml(const char* bytes, size_t size, const char* path) {
  // libxml2 takes an int size; igraph has parsed a larger file already, and such a file is
  // left unchecked rather than read in parts.
  if (size > INT_MAX) return;
  std::unique_ptr<xmlTextReader, reader_free> reader(
      xmlReaderForMemory(bytes, static_cast<int>(size), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!reader) no_memory_for_ids();
  int graphs = 0;
  int graph_depth = 0;
  try {
    std::unordered_set<std::string> ids;
    while (xmlTextReaderRead(reader.get()) == 1) {
      if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) continue;
      const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get()));
      // The element's own line (the parser reads ahead of the element the reader is on).
      const int line = static_cast<int>(xmlGetLineNo(xmlTextReaderCurrentNode(reader.get())));
      if (strcmp(name, "graph") == 0) {
        const int depth = xmlTextReaderDepth(reader.get());
        if (graphs++ > 0)
          network_line_error(depth > graph_depth ? "Nested graph" : "Second graph", line, path);
        graph_depth = depth;
      } else if (strcmp(name, "hyperedge") == 0) {
        network_line_error("Hyperedge", line, path);
      } else if (strcmp(name, "node") == 0) {
        const std::string id = node_id(reader.get());
        if (!id.empty() && !ids.insert(id).second) {
          orl_error("Node id %s given twice in network file (line = %d): %s", id.c_str(), line,
                    path);
          orl_quit(1);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    no_memory_for_ids();
  }
}
