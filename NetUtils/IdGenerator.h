#pragma once
// A source of values, drawn one at a time.

template <typename T> class CIdGenerator
{
public:
    virtual ~CIdGenerator() = default;
    virtual T Next() = 0;
};
