#pragma once
// Fixed arrays indexed from 1, as the race data counts them. An index outside
// the bounds raises RangeCheckError instead of touching memory, which is also
// what a gender block indexed with 0 gives.

#include <array>
#include <cstddef>

#include "base/Errors.h"

template <typename T, int Count>
struct Array1 {
    std::array<T, Count> items{};

    static constexpr int Low = 1;
    static constexpr int High = Count;

    T& operator[](int i)
    {
        if (i < 1 || i > Count)
            throw RangeCheckError();
        return items[static_cast<size_t>(i - 1)];
    }
    const T& operator[](int i) const
    {
        if (i < 1 || i > Count)
            throw RangeCheckError();
        return items[static_cast<size_t>(i - 1)];
    }

    bool operator==(const Array1&) const = default;
};
