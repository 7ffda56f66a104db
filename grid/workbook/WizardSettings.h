#pragma once
// The price sheet wizard's settings that a grid sheet was built from (the
// "PSWDefaultSettings" record). The wizard installs the factory that makes
// them; a sheet cannot read settings without it.

#include <memory>

namespace platform
{
class Archive;
}
class CSerializationContext;
class IAccountRelocator;

namespace nsWorkbookWiz
{
class IWizardSettings
{
public:
    virtual ~IWizardSettings() = default;
    // Reading throws the archive's bad-schema error for a malformed record;
    // the relocator of the load or save maps the account the settings name.
    virtual void Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           const CSerializationContext& context) = 0;
    virtual std::unique_ptr<IWizardSettings> Clone() const = 0;
};

class IWizardSettingsFactory
{
public:
    virtual ~IWizardSettingsFactory() = default;
    virtual std::unique_ptr<IWizardSettings> CreateSettings() = 0;
};

// The installed factory (not owned; null removes it); returns the one before.
IWizardSettingsFactory* SetWizardSettingsFactory(IWizardSettingsFactory* factory) noexcept;
IWizardSettingsFactory* GetWizardSettingsFactory() noexcept;
}
