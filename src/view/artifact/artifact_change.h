#pragma once

#include "model/artifact/info_artifact.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

// The attribute change of an artifact's slot, and its dismissal.
namespace ArtifactChange {

/// A slot or a candidate: a slot knows the attribute it holds now.
struct Entry {
    AttrValue attr;
    std::optional<AttrId> original;
};

/// The row's `attr_desc` with the value in it.
std::string describe(const AttrValue& attr);
/// Every attribute of "artifact_attr", at the artifact's level.
std::vector<Entry> candidates(const proto::artifactInfo& artifact);

}

/// Two columns of attributes; a slot that will change is in gold.
class LIST_artifact_attr_change final : public ListOf<ArtifactChange::Entry> {
public:
    /// Without `bounces` it stays put when dragged beyond an end.
    LIST_artifact_attr_change(const engine::Rect& box, bool bounces);

private:
    void onCellInit(UILayout& ui, const ArtifactChange::Entry& entry, int index) override;
    void onCellSelected(UILayout& ui, const ArtifactChange::Entry& entry, bool selected, bool isInit) override;
};

/// Confirms the change of one slot, at its price.
class FRAME_artifact_attr_change final : public UI_base {
public:
    static void open(const ArtifactRef& artifactInfo, int index, AttrId attr, double value);

    FRAME_artifact_attr_change(ArtifactRef artifactInfo, int index, AttrValue chosen)
        : UI_base("frame_artifact_attr_change", BIG_TYPE::POP), artifactInfo_(std::move(artifactInfo)), index_(index),
          chosen_(chosen) {}

private:
    void initUI() override;

    ArtifactRef artifactInfo_;
    int index_;
    AttrValue chosen_;
};

/// What a dismissal gives back, to confirm it.
class FRAME_dismiss final : public UI_base {
public:
    static void open(const ArtifactRef& artifactInfo, Callback<void()> onConfirm);

    FRAME_dismiss(ArtifactRef artifactInfo, Callback<void()> onConfirm)
        : UI_base("frame_dismiss", BIG_TYPE::POP), artifactInfo_(std::move(artifactInfo)),
          onConfirm_(std::move(onConfirm)) {}

private:
    void initUI() override;

    ArtifactRef artifactInfo_;
    Callback<void()> onConfirm_;
};
