#include "features/instruments/InstSelectSourceDlg.h"

#include "features/instruments/InstrumentSource.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "grid/interests/InterestEditData.h"

#include <QComboBox>

CInstSelectSourceDlg::CInstSelectSourceDlg(COrdoCollection& sessions, CInstrumentSourceRegistry& registry,
                                           uint32_t templateId)
    : CAbstractInstSelectionDlg(templateId), m_sessions(sessions), m_registry(registry)
{
}

CInstSelectSourceDlg::~CInstSelectSourceDlg() = default;

bool CInstSelectSourceDlg::OnInitDialog()
{
    CAbstractInstSelectionDlg::OnInitDialog();
    std::vector<CInstrumentSource*> sources;
    m_registry.GetSources(sources);
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kSourceCombo));
    QWidget* label = GetDlgItem(kLabel);
    if (sources.size() < 2)
    {
        if (label)
            label->hide();
        if (combo)
            combo->hide();
        // The editor takes the freed space: the frame's top moves up to the
        // label's.
        if (QWidget* frame = GetDlgItem(kHostFrame); frame && label)
        {
            const QRect place = frame->geometry();
            frame->setGeometry(QRect(QPoint(place.left(), label->geometry().top()), place.bottomRight()));
        }
    }
    else if (combo)
    {
        for (CInstrumentSource* source : sources)
            combo->addItem(QString::fromStdWString(source->GetName()), QVariant::fromValue(source->GetId()));
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
            if (index >= 0)
                SelectSource(combo->itemData(index).toInt());
        });
    }
    SelectSource(0);
    return true;
}

bool CInstSelectSourceDlg::SelectSource(int32_t sourceId)
{
    CInstrumentSource* source = m_registry.FindSource(sourceId);
    if (source && source != m_current)
    {
        m_current = source;
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kSourceCombo)))
        {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(combo->findData(QVariant::fromValue(sourceId)));
        }
        if (m_editor)
            m_editor->DestroyWindow();
        m_editor = source->CreateDialog();
        if (m_editor)
            m_editor->CreateInHost(this, GetDlgItem(kHostFrame));
        update();
    }
    return m_current != nullptr;
}

bool CInstSelectSourceDlg::SetSpecifier(const CInstrumentSpecifier& specifier)
{
    SelectSource(specifier.GetSourceId());
    return m_editor && m_editor->SetSpecifier(specifier);
}

bool CInstSelectSourceDlg::SetSpecifier(const IInterestInstrumentSpecifier& specifier)
{
    const auto* ours = dynamic_cast<const CInstrumentSpecifier*>(&specifier);
    return ours && SetSpecifier(*ours);
}

int32_t CInstSelectSourceDlg::GetSelectedSession() const
{
    return m_editor ? m_editor->GetSelectedSession() : 0;
}

CInstLocator CInstSelectSourceDlg::GetSelectedLocator() const
{
    return m_editor ? m_editor->GetSelectedLocator() : CInstLocator();
}

bool CInstSelectSourceDlg::IsSelectionValid() const
{
    return m_editor && m_editor->IsSelectionValid();
}

std::unique_ptr<CInstrumentSpecifier> CInstSelectSourceDlg::CreateSpecifier() const
{
    return m_editor ? m_editor->CreateSpecifier() : nullptr;
}

std::unique_ptr<CInterestEditData>
CInstSelectSourceDlg::CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                                     const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic,
                                     bool excludeOwnPrices, bool ownFirmPricesAsTradable,
                                     bool partialOwnPriceColouring) const
{
    const std::unique_ptr<CInstrumentSpecifier> specifier = CreateSpecifier();
    if (!specifier)
        return nullptr;
    if (typeId == CInterestEditData::kAggregatedType)
        return std::make_unique<CInterestEditData>(orientation, firstRow, lastRow, &m_registry, specifier.get(),
                                                   fields, dynamic, excludeOwnPrices, ownFirmPricesAsTradable,
                                                   partialOwnPriceColouring);
    return std::make_unique<CInterestEditData>(typeId, orientation, firstRow, lastRow, &m_registry, specifier.get(),
                                               fields, readOnly, dynamic);
}

bool CInstSelectSourceDlg::RemoveSession(int32_t sessionId)
{
    if (m_editor)
        m_editor->RemoveSession(sessionId);
    if (QWidget* combo = GetDlgItem(kSourceCombo))
        combo->setEnabled(false);
    return true;
}

void CInstSelectSourceDlg::RefreshSession(int32_t sessionId)
{
    if (m_editor)
        m_editor->RefreshSession(sessionId);
    if (QWidget* combo = GetDlgItem(kSourceCombo))
        combo->setEnabled(true);
}

void CInstSelectSourceDlg::OnSourceSelectionChanged() { NotifyListener(); }
