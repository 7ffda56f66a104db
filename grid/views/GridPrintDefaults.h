#pragma once
// The print (and display) settings a user keeps as the defaults of new
// grids: written when the print properties dialog is accepted with its
// "save as default" box checked, read whenever a grid's parameter object is
// made. The program keeps them under its module registry key; tests install
// their own.

namespace gridmodel
{
class CGXProperties;
}

class IGridPrintDefaults
{
public:
    virtual ~IGridPrintDefaults() = default;
    virtual bool Write(const gridmodel::CGXProperties& properties) = 0;
    // Settings that are not kept stay as they are.
    virtual void Read(gridmodel::CGXProperties& properties) = 0;
};

// The key "GridProperties" under the module registry key (strings 2014 and
// 2015 of the resource package) of the current user, in the process-wide
// registry. Without the two strings nothing is written or read.
class CRegistryGridPrintDefaults : public IGridPrintDefaults
{
public:
    bool Write(const gridmodel::CGXProperties& properties) override;
    void Read(gridmodel::CGXProperties& properties) override;
};

// The installed defaults, else the registry's.
IGridPrintDefaults& GetGridPrintDefaults();
// Installs defaults (not owned); null goes back to the registry's. Answers
// the ones installed before.
IGridPrintDefaults* SetGridPrintDefaults(IGridPrintDefaults* defaults);
