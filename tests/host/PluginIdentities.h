/*
 * Lists what a host should see of each built plug-in: its product name, unique id, channel counts,
 * whether it has an editor, and each parameter's stored id, step count and the display texts
 * expected at sample values. pluginIdentities builds this table on its first call, and
 * findIdentity searches it by product name.
 */
#pragma once

#include <string>
#include <vector>

namespace velk::testhost
{
struct ParameterText
{
    float value;
    std::string text;
};

struct ParameterIdentity
{
    std::string name;
    std::string id;  // what VST3 and LV2 hosts store in their projects
    // Parameter texts pair a normalized value with the text a host should show there. For the
    // three-step hold parameter, 0.24 shows Off and 0.25 shows Infinity, which tests both sides of
    // each step's edge.
    int steps;       // its discrete values
    std::vector<ParameterText> texts;
};

/** What a host must see of each deliverable. */
struct PluginIdentity
{
    std::string productName;
    std::string uniqueId;
    int inputs;
    int outputs;
    bool hasEditor;
    std::vector<ParameterIdentity> parameters;
};

inline const std::vector<PluginIdentity>& pluginIdentities()
{
    // A function-local static, built once and never changed, so the references and pointers handed
    // out stay valid for the rest of the program.
    static const std::vector<PluginIdentity> identities {
        { "Velk Orvid", "ORVa", 2, 2, true,
          { { " LR/MS ", "lrms", 2, { { 0.0f, " LR " }, { 0.49f, " LR " }, { 0.5f, " MS " }, { 1.0f, " MS " } } },
            { "Hold", "hold", 3, { { 0.0f, "Off" }, { 0.24f, "Off" }, { 0.25f, "Infinity" }, { 0.74f, "Infinity" }, { 0.75f, "On" }, { 1.0f, "On" } } } } },
        { "Velk OrvidM", "ORVm", 2, 2, true,
          { { "Hold", "hold", 3, { { 0.0f, "Off" }, { 0.2499f, "Off" }, { 0.25f, "Infinity" }, { 0.7499f, "Infinity" }, { 0.75f, "On" }, { 1.0f, "On" } } } } },
        { "Velk Tarnel", "TRNa", 2, 2, true,
          { { "Hold", "hold", 3, { { 0.0f, "Off" }, { 0.24f, "Off" }, { 0.25f, "Infinity" }, { 0.74f, "Infinity" }, { 0.75f, "On" }, { 1.0f, "On" } } },
            { " LR/MS ", "lrms", 2, { { 0.0f, " LR " }, { 0.49f, " LR " }, { 0.5f, " MS " }, { 1.0f, " MS " } } } } },
        { "Velk TarnelM", "TRNm", 2, 2, true,
          { { "Hold", "hold", 3, { { 0.0f, "Off" }, { 0.24f, "Off" }, { 0.25f, "Infinity" }, { 0.74f, "Infinity" }, { 0.75f, "On" }, { 1.0f, "On" } } } } },
    };
    return identities;
}

// Matches the exact, case-sensitive name and returns null for any product not in the table, so
// callers must check before use.
inline const PluginIdentity* findIdentity (const std::string& productName)
{
    for (auto& identity : pluginIdentities())
        if (identity.productName == productName)
            return &identity;
    return nullptr;
}

constexpr const char* vendorString = "velk-sonic.example";
constexpr int vendorVersion = 202;
} // namespace velk::testhost
