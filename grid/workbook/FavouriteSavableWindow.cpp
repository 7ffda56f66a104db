#include "grid/workbook/FavouriteSavableWindow.h"

#include "settings/SettingsCommit.h"

#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"

IPersistableWindow* CFavouriteSavableWindow::GetPersistableWindow() { return dynamic_cast<IPersistableWindow*>(this); }

CFavouritesList::Entry CFavouriteSavableWindow::GetFavourite() const
{
    return m_favouriteNumber != 0 ? CFavouritesList::Instance().Find(m_favouriteNumber) : CFavouritesList::Entry();
}

bool CFavouriteSavableWindow::IsFavourite() const { return GetFavourite() != nullptr; }

std::wstring CFavouriteSavableWindow::GetFavouriteName() const
{
    const CFavouritesList::Entry favourite = GetFavourite();
    return favourite ? favourite->GetName() : std::wstring();
}

void CFavouriteSavableWindow::WriteFavouriteName(CPersistableDetails& details) const
{
    details.SetString(kFavouriteNameKey, GetFavouriteName());
}

void CFavouriteSavableWindow::ReadFavouriteName(const CPersistableDetails& details)
{
    std::wstring name;
    const CFavouritesList::Entry favourite =
        details.GetString(kFavouriteNameKey, name) && !name.empty() ? CFavouritesList::Instance().FindByName(name)
                                                                      : CFavouritesList::Entry();
    if (!favourite)
    {
        m_favouriteNumber = 0;
        return;
    }
    m_favouriteNumber = favourite->GetId();
    OnFavouriteChanged();
}

void CFavouriteSavableWindow::RestoreFavourite(int32_t number)
{
    if (number != 0)
        m_favouriteNumber = number;
    const CFavouritesList::Entry favourite = GetFavourite();
    if (!favourite)
        return;
    IPersistableWindow* window = GetPersistableWindow();
    if (!window)
        return;
    // The details are the list entry's own: a copy keeps them alive while
    // the window's load may change the list.
    const CPersistableDetails details(favourite->GetDetails());
    window->Load(details);
    ReadFavouriteName(details);
    m_favouriteNumber = favourite->GetId();
    window->RestorePosition();
}

void CFavouriteSavableWindow::SaveAsFavourite(QWidget* parentListWindow)
{
    IPersistableWindow* window = GetPersistableWindow();
    if (!window)
        return;
    const CFavouritesList::Entry favourite =
        CFavouritesList::Instance().SaveAsFavourite(parentListWindow, *window, m_favouriteType, IsLinkable());
    if (!favourite)
        return;
    CommitSettings(ESettingsFile::FavouriteWindows);
    SetFavouriteNumber(favourite->GetId());
    OnFavouriteChanged();
}
