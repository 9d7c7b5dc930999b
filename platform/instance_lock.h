#pragma once

class InstanceLock
{
public:
    virtual ~InstanceLock() = default;
    // True when no other instance runs; this instance then holds the lock until it ends.
    virtual bool acquire() = 0;
};
