/*
 * Collects generators from static initialisers in a name-keyed map and later runs them in order
 * into one sink.
 */
#include "tools/DataRegistry.h"

#include <algorithm>
#include <map>

namespace {
std::map<std::string, Generator>& table() {
    // Built on first use, so static initialisers in other files can register at any time.
    static std::map<std::string, Generator> generators;
    return generators;
}
}  // namespace

bool registerGenerator(const char* name, Generator generator) {
    table()[name] = generator;
    return true;
}

std::vector<std::pair<std::string, Generator>> registeredGenerators() {
    return {table().begin(), table().end()};
}

DataSink generateAll() {
    DataSink sink;
    for (auto& [name, gen] : registeredGenerators()) gen(sink);
    return sink;
}
