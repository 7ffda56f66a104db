#pragma once
// The serializers of a connection follow the capabilities that client and
// server agreed at login: once a connection's capability manifest is settled,
// the connection layer asks the negotiation observer for the serializer
// container that every package body of that connection is written and read
// with. A member added to a record or action in a later protocol step is
// written only when the server listed the capability that carries it.

#include "records/CapabilityManifest.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

#include <memory>

class CClientNegotiationObserver
{
public:
    virtual ~CClientNegotiationObserver() = default;
    // A new container for the manifest. Called from connection threads.
    virtual std::shared_ptr<CSerializerContainer> Negotiate(const CapabilityManifest::CManifest& manifest) = 0;
};

// The client's observer: its registry holds the price and deal records, the
// instrument-property types and the price insert and update actions, each
// with the members their capabilities allow. The module makes one at start-up;
// afterwards the registry is only read, so connections negotiate concurrently.
class CDefaultClientNegotiationObserver : public CClientNegotiationObserver
{
public:
    CDefaultClientNegotiationObserver();
    std::shared_ptr<CSerializerContainer> Negotiate(const CapabilityManifest::CManifest& manifest) override;

private:
    Serialization::CSerializerRegistry m_registry;
};
