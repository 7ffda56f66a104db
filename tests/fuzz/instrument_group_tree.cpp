// Untrusted bytes read as a collection's instrument group list and built
// into an instrument tree as every window builds one (offscreen): the first
// byte gives the tree's options, the expand-and-prune flag and the group
// the tree starts from; the rest is the group list. A tree that was built
// is walked, converted back into a group list, its top group renamed (the
// whole tree copied) and emptied. The groups list instruments of a small
// collection: atomic 1 to 4, a combination 5 and a sequential 6 on two
// sequences, one of them unknown.
#include "Check.h"

#include "features/instruments/InstrumentTree.h"
#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "ui/lists/KXTreeCtrl.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZENTRY_GROUP_TREE_FUZZ_LEAK_CHECKED 1
#endif
#endif
#ifdef ZENTRY_GROUP_TREE_FUZZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
void StartGroupTreeApplication()
{
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    {
        // Fontconfig's own leak while it reads its configuration, once a
        // process: read here with the leak checker looking away.
#ifdef ZENTRY_GROUP_TREE_FUZZ_LEAK_CHECKED
        __lsan::ScopedDisabler fontconfigReadsItsConfiguration;
#endif
        FcInit();
    }
    static int argc = 1;
    static char name[] = "zentry-fuzz";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    (void)application;
}

template <typename Kind> void AddGroupTreeInstrument(CInstCollection& collection, uint32_t id, const wchar_t* name)
{
    std::unique_ptr<CInstTypeBase> instrument = std::make_unique<Kind>(id, name, name);
    instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
    collection.AddInstrument(instrument);
}

void FillGroupTreeCollection(CInstCollection& collection)
{
    collection.ResetIdCounters();
    std::unique_ptr<CSequence> sequence = std::make_unique<CSequenceUserDefined>(7, L"Months");
    collection.AddSequence(sequence);
    for (uint32_t id = 1; id <= 4; ++id)
        AddGroupTreeInstrument<CInstTypeAtomic>(collection, id, L"Atomic");
    AddGroupTreeInstrument<CInstTypeCombination>(collection, 5, L"Combination");
    auto sequential = std::make_unique<CInstTypeSequential>(6, L"Sequential", L"Sequential");
    sequential->SetFlags(CInstTypeBase::FlagLiveInstrument);
    for (int32_t sequenceId : {7, 99})
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(sequenceId, 0x700, 0);
        sequential->AddSequenceAdaptor(adaptor, false);
    }
    std::unique_ptr<CInstTypeBase> base = std::move(sequential);
    collection.AddInstrument(base);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (8u << 20))
        return 0;
    StartGroupTreeApplication();
    CInstCollection collection(L"ORDO");
    FillGroupTreeCollection(collection);
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(data + 1, static_cast<uint32_t>(size - 1), 3);
    if (!collection.GetInstrumentGroups().Read(blob))
        return 0;
    const uint32_t options = data[0] & 0x0F;
    const bool prune = (data[0] & 0x10) != 0;
    const int32_t startGroup = (data[0] >> 5) == 0 ? -1 : static_cast<int32_t>(data[0] >> 5);

    CKXTreeCtrl tree;
    gui::HTREEITEM root =
        InstrumentTree::FillTree(&collection, tree, options, startGroup, nullptr, nullptr, prune);
    if (root)
    {
        fuzzsupport::Check(tree.GetRootItem() == root);
        DataDisplayTree::CNode::CVisitor visitor;
        fuzzsupport::Check(DataDisplayTree::VisitNodes(tree, nullptr, visitor, DataDisplayTree::VisitAll));
        InstrumentTree::CPersist::GroupList groups;
        InstrumentTree::CPersist(tree, root, groups);
        fuzzsupport::Check(!groups.empty() && groups.front().GetParentGroupId() == -1);
        fuzzsupport::Check(groups.size() <= collection.GetInstrumentGroups().GetGroups().size());
        std::wstring name;
        uint32_t flags = 0;
        int32_t value = 0;
        GUID guid{};
        fuzzsupport::Check(InstrumentTree::GetGroupNodeInfo(tree, root, name, flags, value, guid));
        gui::HTREEITEM renamed = InstrumentTree::UpdateGroupNode(tree, root, name + L" (renamed)", flags, value, guid);
        fuzzsupport::Check(renamed != nullptr && tree.GetRootItem() == renamed);
        InstrumentTree::CPersist::GroupList again;
        InstrumentTree::CPersist(tree, renamed, again);
        fuzzsupport::Check(again.size() == groups.size());
    }
    DataDisplayTree::DeleteAllNodes(tree);
    fuzzsupport::Check(tree.GetRootItem() == nullptr);
    return 0;
}
