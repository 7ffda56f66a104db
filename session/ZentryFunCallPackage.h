#pragma once
// A call to run on the window thread (6/254). Stored in the package store
// from any thread, it runs when the window thread drains the store: after
// every package stored before it and before every package stored after it.

#include "session/FrontEndPackage.h"

#include <functional>

class CZentryFunCallPackage : public CFrontEndPackage
{
public:
    static constexpr uint8_t kTypeId = 254;

    using Function = std::function<void()>;

    // Owner word 0: the dispatcher runs these whatever connection they
    // concern.
    explicit CZentryFunCallPackage(Function function) : CFrontEndPackage(kTypeId, 0), m_function(std::move(function))
    {
    }
    CZentryFunCallPackage(const CZentryFunCallPackage& other) = default;

    // Calls the held function once; an empty one throws
    // std::bad_function_call. Whatever the function throws passes out.
    void Run() const { m_function(); }

    CorePackageTypes::CPackagePtr Clone() const override;

private:
    Function m_function;
};
