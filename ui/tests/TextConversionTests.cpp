// Moving recorded label fields from plain text labels to mesh text labels.

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/ui/ComponentFields.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/VelkoTextToMeshTextConvertData.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

namespace ui = engine::ui;

// A panel with label fields of each interesting kind.
class TestPanel final : public engine::CopyableComponent<TestPanel> {
public:
    engine::Ref<ui::TextLabel> title;      // public
    engine::Ref<ui::TextLabel> stored;     // private, both storage marks
    engine::Ref<ui::TextLabel> transient;  // private, not stored
    engine::Ref<ui::TextLabel> listed;     // an array in the tool's eyes
};

// Describes one label field of TestPanel to the registry. The member pointer lets a single pair of
// accessors serve all four fields. The casts are unchecked, so the field may only be used on a
// TestPanel.
ui::ComponentField LabelField(const char* name, ui::FieldKind kind, engine::Ref<ui::TextLabel> TestPanel::*member,
    bool isPublic = true, bool stored = false)
{
    ui::ComponentField field;
    field.Name = name;
    field.Kind = kind;
    field.IsPublic = isPublic;
    // One argument drives both storage marks, so a field here carries either both or neither.
    field.Serializable = stored;
    field.SerializeMark = stored;
    field.Get = [member](const engine::Component& c) { return (static_cast<const TestPanel&>(c).*member).get(); };
    field.Set = [member](engine::Component& c, ui::TextLabel* label) {
        static_cast<TestPanel&>(c).*member = engine::Ref<ui::TextLabel>(label);
        return true;
    };
    return field;
}

// The panel's fields as declared before (plain labels) or after the change.
void RegisterPanel(ui::FieldKind titleKind, ui::FieldKind storedKind)
{
    ui::ComponentType type;
    type.FullName = "Valdrenn::TestPanel";
    type.Type = typeid(TestPanel);
    type.Fields = {
        LabelField("title", titleKind, &TestPanel::title),
        LabelField("stored", storedKind, &TestPanel::stored, false, true),
        LabelField("transient", ui::FieldKind::Text, &TestPanel::transient, false, false),
        LabelField("listed", ui::FieldKind::TextArray, &TestPanel::listed),
    };
    // Registering under the same name again replaces the earlier description. Tests use this to
    // act out a change of the declared field types while the panel object itself stays the same.
    ui::ComponentFields::Register(std::move(type));
}

class TextConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel starts with plain label fields and must be registered before anything is
        // recorded, because recording reads the fields from the registry.
        RegisterPanel(ui::FieldKind::Text, ui::FieldKind::Text);
        root = engine::GameObject::Create("Screen");
        panel = engine::GameObject::Create("Panel", root->transform())->AddComponent<TestPanel>();
        for (const char* name : {"Title", "Stored", "Transient", "Listed"}) {
            // The order matters: index 0 is the title, 1 the stored label, 2 the transient and 3
            // the listed one. Convert takes these indices.
            labels.push_back(engine::GameObject::Create(name, panel->transform())->AddComponent<ui::Text>());
        }
        panel->title = engine::Ref<ui::TextLabel>(labels[0]);
        panel->stored = engine::Ref<ui::TextLabel>(labels[1]);
        panel->transient = engine::Ref<ui::TextLabel>(labels[2]);
        panel->listed = engine::Ref<ui::TextLabel>(labels[3]);
    }
    // The registry is shared by the whole process, so the panel's entry would otherwise still be
    // there for later tests.
    void TearDown() override { ui::ComponentFields::Clear(); }

    // Replaces a plain label by a mesh text label on the same object.
    ui::MeshText* Convert(int index)
    {
        // The object is fetched first because the label is gone after the next line. The pointer
        // in labels then dangles, so an index can be converted only once, and the panel's field
        // has no live label until the converter re-points it.
        engine::GameObject* object = labels[static_cast<std::size_t>(index)]->gameObject();
        engine::Object::DestroyImmediate(labels[static_cast<std::size_t>(index)]);
        return object->AddComponent<ui::MeshText>();
    }
    // A recorded converter on an inactive holder, enabled by Activate.
    VelkoTextToMeshTextConvertData* Recorded()
    {
        holder = engine::GameObject::Create("Holder");
        // The converter does its work when enabled. On an inactive holder it waits, which lets a
        // test convert objects and change field types first.
        holder->SetActive(false);
        auto* converter = holder->AddComponent<VelkoTextToMeshTextConvertData>();
        // Recording starts at the object the component sits on, so a second component on the root
        // collects the panel's fields below it. It has no list when it is added and therefore does
        // nothing on being enabled.
        auto* recorder = root->AddComponent<VelkoTextToMeshTextConvertData>();
        recorder->StoreReferences();
        converter->ReflectionDataList = recorder->ReflectionDataList;
        // Without its list the recorder stays passive, and only the converter on the holder acts
        // on the entries.
        recorder->ReflectionDataList.reset();
        return converter;
    }

    engine::ScopedEngine engine;
    engine::LogCapture logs;
    engine::GameObject* root = nullptr;
    engine::GameObject* holder = nullptr;
    TestPanel* panel = nullptr;
    std::vector<ui::Text*> labels;
};

TEST_F(TextConversionTest, RecordingKeepsPublicAndStoredPlainLabelFields)
{
    VelkoTextToMeshTextConvertData* converter = Recorded();
    ASSERT_TRUE(converter->ReflectionDataList.has_value());
    std::vector<std::string> names;
    for (const auto& entry : *converter->ReflectionDataList) {
        names.push_back(entry.FieldName);
        EXPECT_EQ(entry.FullTypeName, "Valdrenn::TestPanel");
        EXPECT_EQ(entry.Instance.get(), panel);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"title", "stored", "listed"})) << "a private unstored field is left out";
    // The entry remembers the label's object rather than the label, since the label is destroyed
    // by the conversion while its object lives on.
    EXPECT_EQ((*converter->ReflectionDataList)[0].TextGameObject.get(), labels[0]->gameObject());
}

TEST_F(TextConversionTest, EnablingRepointsConvertedFieldsAndKeepsTheRest)
{
    VelkoTextToMeshTextConvertData* converter = Recorded();
    ui::MeshText* title = Convert(0);  // the title's object converted, its field changed
    // Both fields now expect a mesh text label, but only the title's object has one.
    RegisterPanel(ui::FieldKind::MeshText, ui::FieldKind::MeshText);  // "stored": its object not converted yet
    holder->SetActive(true);

    EXPECT_EQ(panel->title.get(), title) << "re-pointed to the mesh text label";
    std::vector<std::string> left;
    for (const auto& entry : *converter->ReflectionDataList) left.push_back(entry.FieldName);
    // The title is done and leaves the list. The stored field waits for its object to be
    // converted, and the array field is kept because its kind is not handled.
    EXPECT_EQ(left, (std::vector<std::string>{"stored", "listed"}));
    EXPECT_EQ(logs.Count(engine::LogType::Error, "Unhandled type: Text[]"), 1);
    EXPECT_EQ(logs.errorCount(), 1) << "an object without its mesh text label yet stays silently";
}

TEST_F(TextConversionTest, EntriesThatDoNotResolveStayWithTheirErrors)
{
    struct Case {
        const char* what;
        VelkoTextToMeshTextConvertData::ReflectionData entry;
        const char* error;  // nullptr: kept silently
    };
    // The second row spells the type in lower case, yet its error names Valdrenn::TestPanel: the
    // type is found regardless of case, and only the field lookup fails. The third row resolves
    // fully, but SetUp registered the title as a plain label, so there is nothing to convert yet
    // and no error is due.
    const Case cases[] = {
        {"an unknown type", {"Valdrenn::Gone", "title", {}, {}}, "[type] Valdrenn::Gone is null"},
        {"an unknown field", {"valdrenn::testpanel", "subtitle", {}, {}}, "[member] Valdrenn::TestPanel->subtitle is null"},
        {"a field still of the plain type", {"Valdrenn::TestPanel", "title", {}, {}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per row, so the error count below belongs to this row alone.
        logs.Clear();
        engine::GameObject* object = engine::GameObject::Create("Holder");
        object->SetActive(false);
        auto* converter = object->AddComponent<VelkoTextToMeshTextConvertData>();
        // Set while the object is inactive; switching it on then processes exactly this one entry.
        converter->ReflectionDataList = std::vector{c.entry};
        object->SetActive(true);
        ASSERT_EQ(object->GetComponent<VelkoTextToMeshTextConvertData>(), converter) << "stays for the next enable";
        EXPECT_EQ(converter->ReflectionDataList->size(), 1u);
        EXPECT_EQ(logs.errorCount(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(logs.Count(engine::LogType::Error, c.error), 1);
        }
    }
}

TEST_F(TextConversionTest, NothingLeftDestroysTheComponentAtOnce)
{
    engine::GameObject* object = engine::GameObject::Create("Holder");
    // The object is active, so the component is enabled while being added and has no list at that
    // moment. A missing list means nothing was recorded, which differs from a recorded list that
    // has become empty.
    object->AddComponent<VelkoTextToMeshTextConvertData>();
    EXPECT_NE(object->GetComponent<VelkoTextToMeshTextConvertData>(), nullptr) << "no list: nothing happens";

    engine::GameObject* other = engine::GameObject::Create("Other");
    other->SetActive(false);
    // Creates a list without entries, as if all the work were already done.
    other->AddComponent<VelkoTextToMeshTextConvertData>()->ReflectionDataList.emplace();
    other->SetActive(true);
    // No step lies between enabling and this check, so the component must be removed immediately
    // rather than at the end of the frame.
    EXPECT_EQ(other->GetComponent<VelkoTextToMeshTextConvertData>(), nullptr) << "an empty list: destroyed at once";

    VelkoTextToMeshTextConvertData* converter = Recorded();
    ui::MeshText* title = Convert(0);
    ui::MeshText* stored = Convert(1);
    RegisterPanel(ui::FieldKind::MeshText, ui::FieldKind::MeshText);
    // Recorded last, so pop_back removes exactly this entry. Left in, it would keep the list from
    // emptying and the component from being destroyed.
    converter->ReflectionDataList->pop_back();  // the array field, which never converts
    holder->SetActive(true);
    EXPECT_EQ(panel->title.get(), title);
    EXPECT_EQ(panel->stored.get(), stored);
    // Looked up through the holder, because the converter pointer is no longer valid once the
    // component has destroyed itself.
    EXPECT_EQ(holder->GetComponent<VelkoTextToMeshTextConvertData>(), nullptr);
}

}  // namespace
}  // namespace Valdrenn
