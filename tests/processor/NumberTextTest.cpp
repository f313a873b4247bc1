#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

// Text from outside reads as the framework reads it, but for an exponent too long for its
// reader (which overflows an int on one): that reads as no number (NaN).
TEST (NumberText, readsAsTheFrameworkDoesButRefusesARunawayExponent)
{
    const struct
    {
        const char* text;
        double expected; // NaN: refused
    } cases[] = {
        { "0.5", 0.5 },
        { " -2.5e2", -250.0 },
        { "1e-05", 1.0e-5 },
        { "1E+0000000003", 1000.0 }, // leading zeros carry no digits
        { "abc", 0.0 },
        { "", 0.0 },
        { "1e999999", HUGE_VAL }, // six digits: read, and too large for a double
        { "1e9999999", NAN },     // seven
        { "-3.25E+99999999999", NAN },
        { "66666666E666666666666666vb66666666666389765391.3", NAN },
        { "e99999999999", 0.0 },     // no digit before it: the reader never gets to the exponent
        { "1.5.e99999999999", 1.5 }, // the reader stops at the second point
        { "nan", NAN },
    };

    for (const auto& tried : cases)
    {
        SCOPED_TRACE (tried.text);
        const auto read = NumberText::read (tried.text);

        if (std::isnan (tried.expected))
            EXPECT_TRUE (std::isnan (read)) << read;
        else
            EXPECT_DOUBLE_EQ (read, tried.expected);
    }
}
