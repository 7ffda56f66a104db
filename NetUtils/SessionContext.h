#pragma once
// What both ends of a connection agreed at login: the server's capability
// manifest, three values of the login response and the serializers package
// bodies are written and read with. Shared by pointer between the
// connection and whoever reads packages for it.

#include "records/CapabilityManifest.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <memory>

class CSessionContext
{
public:
    CSessionContext() : m_serializers(std::make_shared<CSerializerContainer>()) {}

    CapabilityManifest::CManifest& GetServerManifest() noexcept { return m_serverManifest; }
    const CapabilityManifest::CManifest& GetServerManifest() const noexcept { return m_serverManifest; }
    void SetServerManifest(const CapabilityManifest::CManifest& manifest) { m_serverManifest = manifest; }

    // The three values taken from the login response: 0, 0 and -1 until
    // login.
    int32_t GetLoginValue(unsigned index) const noexcept { return index < 3 ? m_loginValues[index] : 0; }
    void SetLoginValues(int32_t first, int32_t second, int32_t third) noexcept
    {
        m_loginValues[0] = first;
        m_loginValues[1] = second;
        m_loginValues[2] = third;
    }

    // Never null.
    CSerializerContainer& GetSerializers() const noexcept { return *m_serializers; }
    std::shared_ptr<CSerializerContainer> GetSerializersPointer() const { return m_serializers; }
    void SetSerializers(std::shared_ptr<CSerializerContainer> serializers)
    {
        if (serializers)
            m_serializers = std::move(serializers);
    }

private:
    CapabilityManifest::CManifest m_serverManifest;
    int32_t m_loginValues[3] = {0, 0, -1};
    std::shared_ptr<CSerializerContainer> m_serializers;
};
