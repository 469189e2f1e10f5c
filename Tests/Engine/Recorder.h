/*
 * Turns each callback into one text entry, "tag.callback", so that a test can compare the order of
 * events over several components sharing one journal.
 */
#pragma once
// A component that writes every lifecycle callback it receives into a shared journal.
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

namespace EngineTests {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component {
public:
    // The journal is not owned. It must outlive the component, whose OnDisable and OnDestroy write
    // to it too.
    explicit Recorder(Journal* journal, std::string tag = "R") : journal(journal), tag(std::move(tag)) {}

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void FixedUpdate() override { Write("FixedUpdate"); }
    void Update() override { Write("Update"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    // One callback, two entries: true is written as "Pause" and false as "Resume".
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Write("Quit"); }

private:
    void Write(const char* what) { journal->push_back(tag + "." + what); }
    Journal* journal;
    std::string tag;
};

}  // namespace EngineTests
