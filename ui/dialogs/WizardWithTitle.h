#pragma once
// A wizard with a title band across its top: the band is made when the
// wizard is, the wizard grows by its height and everything below moves down
// by it; each page the wizard activates moves down by it too and is shown in
// the band. The default band shows the page's title and description on white
// with a picture at the right.

#include <memory>

#include "platform/gui/Dialog.h"
#include "ui/dialogs/BaseWizardDialog.h"

class CWizardWithTitle : public CBaseWizardDialog
{
public:
    class CTitleDialog : public gui::CDialog
    {
    public:
        explicit CTitleDialog(uint32_t templateId) : gui::CDialog(templateId) {}
        ~CTitleDialog() override = 0;

        // Makes the band from its template as a child of the wizard.
        virtual bool Create(CWizardWithTitle& wizard);
        virtual int GetHeight() const { return height(); }
        virtual void ShowPage(CBaseWizardPage& page) = 0;
    };

    // With the default band.
    explicit CWizardWithTitle(int32_t helpButton, QWidget* parent = nullptr);
    // With a band of the caller's choosing, which the wizard owns.
    CWizardWithTitle(int32_t helpButton, std::unique_ptr<CTitleDialog> band, QWidget* parent = nullptr);
    ~CWizardWithTitle() override;

    // Replaces the band (the old one is deleted).
    void SetTitleDialog(std::unique_ptr<CTitleDialog> band);
    CTitleDialog* GetTitleDialog() const { return m_band.get(); }

    int OnPageActivated(CBaseWizardPage* page) override;

protected:
    bool OnInitDialog() override;

private:
    std::unique_ptr<CTitleDialog> m_band;
};

class CDefaultTitleDialog : public CWizardWithTitle::CTitleDialog
{
public:
    static constexpr uint32_t kTemplateId = 10137;
    static constexpr int kTitleId = 11057;
    static constexpr int kDescriptionId = 11058;
    static constexpr int kPictureId = 11059;

    CDefaultTitleDialog();

    bool Create(CWizardWithTitle& wizard) override;
    void ShowPage(CBaseWizardPage& page) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    gui::COLORREF m_background = 0xFFFFFF;
    // The band's window rectangle on the screen when it was made, and its
    // controls' rectangles on the screen, taken at the first size change.
    QRect m_window;
    QRect m_title, m_description, m_picture;
};
