#pragma once
// A screen of the given vertical resolution, installed while the object
// lives.

#include "platform/windowing/Font.h"

namespace testsupport
{
class ScopedScreenResolution : public platform::IScreenResolutionSource
{
public:
    explicit ScopedScreenResolution(int dpi) : m_dpi(dpi), m_previous(platform::SetScreenResolutionSource(this)) {}
    ~ScopedScreenResolution() override { platform::SetScreenResolutionSource(m_previous); }
    ScopedScreenResolution(const ScopedScreenResolution&) = delete;
    ScopedScreenResolution& operator=(const ScopedScreenResolution&) = delete;
    int GetLogPixelsY() const override { return m_dpi; }

private:
    int m_dpi;
    const platform::IScreenResolutionSource* m_previous;
};
}
