#pragma once
// The about box: the product's name in the caption, its description, version
// and legal notice from the version block of the resource module, up to three
// further lines, a link to the licence document that ships beside the
// program, and a button that opens the system information dialog. With the
// brand string in the resource package it paints the branded background
// (white, an orange band along the top, a blue band down the left) behind
// texts that draw without a background of their own.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <QIcon>

#include "platform/gui/Dialog.h"
#include "ui/controls/StaticLink.h"
#include "ui/controls/TransparentStatic.h"

class QPainter;

class CKXAboutBox : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 10501;
    static constexpr uint32_t kBrandString = 10508;
    static constexpr int kVersionId = 11501;
    static constexpr int kDescriptionId = 11502;
    static constexpr int kLegalId = 11504;
    static constexpr int kInfoIds[3] = {11506, 11507, 11508};
    static constexpr int kLinkId = 11509;
    static constexpr int kSystemInfoId = 10509;

    // The link opens the licence document in that folder (the folder text
    // followed directly by the document's name).
    CKXAboutBox(const std::wstring& documentFolder, QWidget* parent = nullptr);
    // Without a document: the link is hidden.
    explicit CKXAboutBox(QWidget* parent = nullptr);

    // The name of the licence document, set once at start-up ("ReadMe.txt"
    // until then).
    static const std::wstring& GetDocumentName();
    static void SetDocumentName(const std::wstring& name);

    // Reads the texts from the resource module's version block (empty where
    // it has none), whether the package carries the brand string, and the
    // main window's icon.
    void ReadVersionTexts();
    bool SetTitle(const std::wstring& text);
    bool SetDescription(const std::wstring& text);
    bool SetVersionText(const std::wstring& text);
    bool SetLegalText(const std::wstring& text);
    // For the controls kInfoIds only; false for any other id.
    bool SetInfoText(int id, const std::wstring& text);
    // 0 clears the icon; false (the icon kept) when the package has no icon
    // of that id.
    bool SetIcon(uint32_t iconId);

    const std::wstring& GetTitle() const { return m_title; }
    const std::wstring& GetDescription() const { return m_description; }
    const std::wstring& GetVersionText() const { return m_version; }
    const std::wstring& GetLegalText() const { return m_legal; }
    const QIcon& GetIcon() const { return m_icon; }
    bool IsBranded() const { return m_branded; }
    CStaticLink& GetLink() { return m_link; }

    // Paints the background; true when it did.
    virtual bool PaintBackground(QPainter& painter);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::wstring m_title;
    std::wstring m_description;
    std::wstring m_version;
    std::wstring m_legal;
    std::map<int, std::wstring> m_infoTexts;
    QIcon m_icon;
    std::array<CTransparentStatic, 6> m_statics;
    CStaticLink m_link;
    bool m_branded = false;
    bool m_subclassed = false;
};
