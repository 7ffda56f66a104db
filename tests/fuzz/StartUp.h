#pragma once
// The program's own start-up registrations for the fuzz targets, run once per
// process as the application runs them: the record types first, then the
// serializer registry of the records (and of the price actions, for targets
// that link the action layer); and the serializers of a session, filled from
// that registry against a server's manifest as the client's negotiation
// fills them. The server here announces every capability the client does, so
// every optional member travels.

#include "records/ManifestManagerImpl.h"
#include "records/RecordSerializers.h"
#include "records/RecordTypes.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

namespace fuzzsupport
{
inline CapabilityManifest::impl::CManifestManagerImpl& ClientManifests()
{
    static CapabilityManifest::impl::CManifestManagerImpl manager;
    return manager;
}

// The registry after the record layer's start-up steps.
inline Serialization::CSerializerRegistry& RecordStartUp()
{
    static Serialization::CSerializerRegistry registry;
    static const bool ready = [] {
        InitialiseRecordTypes(ClientManifests());
        RegisterRecordSerializers(registry);
        return true;
    }();
    (void)ready;
    return registry;
}

// A session's serializers from the registry given.
inline CSerializerContainer& SessionSerializers(const Serialization::CSerializerRegistry& registry)
{
    static CSerializerContainer container;
    static const bool ready = (registry.FillContainer(ClientManifests().GetOwnManifest(), container), true);
    (void)ready;
    return container;
}
}
