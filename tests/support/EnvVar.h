#pragma once
// Sets or unsets an environment variable for the life of the object, then
// restores what was there (an empty value stays set).

#include <cstdlib>
#include <optional>
#include <string>

class TEnvVar {
public:
    TEnvVar(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnvVar() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TEnvVar(const TEnvVar&) = delete;
    TEnvVar& operator=(const TEnvVar&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};
