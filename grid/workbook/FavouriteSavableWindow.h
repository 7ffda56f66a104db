#pragma once
// The part of a window that can be saved as a favourite window (deal lists,
// order management windows): it saves the window into the favourites list,
// restores the window from a favourite, and records which favourite the
// window is (by the favourite's number; 0 for none). The window also
// implements IPersistableWindow, whose load and save the favourite's saved
// state goes through.

#include <cstdint>
#include <string>

#include "settings/FavouritesList.h"

class CPersistableDetails;
class IPersistableWindow;
class QWidget;

class CFavouriteSavableWindow
{
public:
    static constexpr const wchar_t* kFavouriteNameKey = L"FavouriteWindowName";

    // The favourites type the window saves as (CFavouriteWindow::EType).
    explicit CFavouriteSavableWindow(int32_t favouriteType) : m_favouriteType(favouriteType) {}
    virtual ~CFavouriteSavableWindow() = default;

    // Takes a non-zero number; when the window is then a favourite, loads
    // the favourite's saved state and the window's stored position.
    virtual void RestoreFavourite(int32_t number);
    // The window shows a new or lost favourite (title, menus).
    virtual void OnFavouriteChanged() = 0;
    // Saves the window as a new favourite (the list asks for its name).
    virtual void SaveAsFavourite(QWidget* parentListWindow);
    virtual void SetFavouriteNumber(int32_t number) { m_favouriteNumber = number; }
    // Whether the window can follow instrument links.
    virtual bool IsLinkable() const = 0;
    virtual QWidget* GetWindow() = 0;

    int32_t GetFavouriteNumber() const noexcept { return m_favouriteNumber; }
    int32_t GetFavouriteType() const noexcept { return m_favouriteType; }
    // Whether the favourites list holds the window's favourite, that entry,
    // and its name (empty when none).
    bool IsFavourite() const;
    CFavouritesList::Entry GetFavourite() const;
    std::wstring GetFavouriteName() const;
    // "FavouriteWindowName" in the window's details: the favourite's name,
    // empty when the window is no favourite.
    void WriteFavouriteName(CPersistableDetails& details) const;
    // A stored name of an existing favourite makes the window that
    // favourite; anything else makes it no favourite.
    void ReadFavouriteName(const CPersistableDetails& details);

private:
    IPersistableWindow* GetPersistableWindow();

    int32_t m_favouriteNumber = 0;
    int32_t m_favouriteType;
};
