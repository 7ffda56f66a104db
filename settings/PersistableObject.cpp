#include "settings/PersistableObject.h"

void IPersistableObject::OnLoaded(const CPersistableDetails&) {}

void IPersistableObject::LoadAndNotify(const CPersistableDetails& details)
{
    struct Restore
    {
        bool& flag;
        bool previous;
        ~Restore() { flag = previous; }
    } restore{m_restoring, m_restoring};
    m_restoring = true;
    Load(details);
    OnLoaded(details);
}
