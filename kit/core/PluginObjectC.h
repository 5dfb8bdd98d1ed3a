#pragma once

// Base of every object the kit creates for a plug-in class.
class PluginObjectC
{
public:
    virtual ~PluginObjectC() = default;

    // A new, empty object of the same class.
    virtual PluginObjectC* create() = 0;

    // Gives the object up; nothing holds counted references to kit objects.
    virtual void release() { delete this; }
};
