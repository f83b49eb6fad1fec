#pragma once
// The command line every data generator shares: "<program> TABLE OUTPUT",
// one line on stderr and a non-zero exit on any failure.

#include "base/Exceptions.h"

#include <QString>

#include <cstdio>
#include <exception>

namespace vellum {

// Runs generate(table, output) for the two arguments; usage names them for the help line.
template <class F>
int RunGenerator(int argc, char** argv, const char* usage, F generate) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        return 2;
    }
    try {
        generate(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}

} // namespace vellum
