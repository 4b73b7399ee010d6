/*
 * Lets a test compare the order of lifecycle callbacks across components, which all append to one
 * list.
 */
#pragma once
#include "core/Component.h"

#include <string>
#include <vector>

namespace rd {

// Writes each lifecycle callback as "<id>.<Callback>" into a shared list.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string id) : log(log), id(std::move(id)) {}

    // Set to false to keep a line per frame out of the list.
    bool recordUpdate = true;

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override
    {
        if (recordUpdate)
            Write("Update");
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const char* what) { log.push_back(id + "." + what); }
    // Held by reference: the list must outlive the component, whose OnDestroy still writes to it.
    std::vector<std::string>& log;
    std::string id;
};

} // namespace rd
