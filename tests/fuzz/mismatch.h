#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

// Ends the run on a result that differs from the model's. The input is printed in a form that
// can go straight into a test table; libFuzzer keeps the raw bytes as a crash file as well.
[[noreturn]] inline void reportMismatch(const char* conversion, const QByteArray& input,
                                        const QByteArray& actual, const QByteArray& expected)
{
    std::fprintf(stderr, "%s: mismatch\n  input:    %s\n  got:      \"%s\"\n  expected: \"%s\"\n",
                 conversion, input.constData(), actual.constData(), expected.constData());
    std::abort();
}
