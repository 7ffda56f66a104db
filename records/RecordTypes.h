#pragma once
// The first step of the application's start-up, on the window thread before
// anything uses records: the record types' dynamic members register
// themselves and their factories and generic operations are finalised (price
// record, deal record, price actions, instrument-property record), and the
// client's own capability manifest is filled with the components and tags it
// advertises. Run once; a second run throws the dynamic-structure framework's
// exceptions.

namespace CapabilityManifest::impl
{
class CManifestManagerImpl;
}

void InitialiseRecordTypes(CapabilityManifest::impl::CManifestManagerImpl& manager);
