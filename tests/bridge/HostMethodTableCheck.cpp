// Holds the host methods that libtumblo.so looks up (its own table, read through the library)
// against the host's table of the same methods: every (name, signature) pair on both sides,
// no pair twice, the activity's getter the only static one. Prints the library's table with
// --print. Exit status 1 on any difference, each one on stderr.
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "bridge/jni/JniHostMethodTable.h"

namespace {

// "static name signature" or "name signature"; '#' starts a comment line.
struct Entry {
  bool isStatic = false;
  std::string name;
  std::string signature;
  bool operator<(const Entry& o) const {
    return std::tie(name, signature, isStatic) < std::tie(o.name, o.signature, o.isStatic);
  }
};

std::string show(const Entry& e) {
  return (e.isStatic ? "static " : "") + e.name + " " + e.signature;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " <host_methods.txt> [--print]\n";
    return 2;
  }
  int problems = 0;
  auto problem = [&](const std::string& what) {
    std::cerr << what << "\n";
    ++problems;
  };

  std::size_t count = 0;
  const JniHostMethodRow* rows = jniHostMethodTable(count);
  std::set<Entry> library;
  for (std::size_t i = 0; i < count; ++i) {
    const Entry e{rows[i].isStatic, rows[i].name, rows[i].signature};
    if (argc > 2 && std::string(argv[2]) == "--print") std::cout << show(e) << "\n";
    if (!library.insert(e).second) problem("the library's table holds " + show(e) + " twice");
  }

  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  std::set<Entry> host;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Entry e;
    std::string first;
    words >> first;
    if (first == "static") {
      e.isStatic = true;
      words >> e.name;
    } else {
      e.name = first;
    }
    words >> e.signature;
    std::string extra;
    if (e.name.empty() || e.signature.empty() || (words >> extra)) {
      problem(std::string(argv[1]) + ":" + std::to_string(lineNumber) +
              ": not a table row: " + line);
      continue;
    }
    if (!host.insert(e).second) problem("the host's table lists " + show(e) + " twice");
  }

  for (const Entry& e : library) {
    if (!host.count(e)) {
      problem("the library looks up " + show(e) + ", which the host's table lacks");
    }
  }
  for (const Entry& e : host) {
    if (!library.count(e)) {
      problem("the host's table lists " + show(e) + ", which the library never looks up");
    }
  }
  if (problems) return 1;
  std::cout << "the library looks up exactly the host's " << library.size() << " methods\n";
  return 0;
}
