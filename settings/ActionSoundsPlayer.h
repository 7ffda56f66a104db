#pragma once
// The player that turns what the trading servers push into event sounds:
// inserted, updated and deleted prices, updated deals (own or others') and
// new deals (own or others' deal confirmations). It listens to the servers
// only while one of those events has a sound, and follows the user's
// changes of sounds through its subscription to the sound settings.

#include <cstdint>
#include <memory>

#include "session/ServerSubscriber.h"
#include "settings/SoundSettings.h"

class CDealRecord;
namespace Zentry::ServerConnection
{
class COrdoPublisher;
}

namespace Zentry::Sounds
{
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    virtual void Play(int32_t index) = 0;
};

// Plays through PlaySoundEvent.
class CSoundPlayer : public ISoundPlayer
{
public:
    void Play(int32_t index) override { PlaySoundEvent(index); }
};

class CActionSoundsPlayer : public ServerConnection::COrdoSubscriber, public ISoundConfigurationSubscriber
{
public:
    // Over the process-wide settings; subscribed to them and, while a sound
    // would play, to the publisher.
    explicit CActionSoundsPlayer(ServerConnection::COrdoPublisher* publisher);
    // The same, subscribed to nothing until SetPublisher.
    CActionSoundsPlayer();
    // With a player of its own (owned) and the given settings; subscribed
    // like the first form when a publisher is given.
    CActionSoundsPlayer(std::unique_ptr<ISoundPlayer> player, ISoundSettings& settings,
                        ISoundConfigurationPublisher& configuration,
                        ServerConnection::COrdoPublisher* publisher = nullptr);
    CActionSoundsPlayer(const CActionSoundsPlayer&) = delete;
    CActionSoundsPlayer& operator=(const CActionSoundsPlayer&) = delete;
    ~CActionSoundsPlayer() override;

    // Leaves the old publisher for the new one.
    void SetPublisher(ServerConnection::COrdoPublisher* publisher);
    // Listens to the publisher exactly while a price or deal event has a
    // sound.
    void UpdateSubscription();
    void PlayIfSet(int32_t index);

    bool OnPriceInsert(ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceInsAction>& action) override;
    bool OnPriceUpdate(ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& action) override;
    bool OnDeal(ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;

    void OnSoundSet(int32_t) override { UpdateSubscription(); }
    void OnSoundCleared(int32_t) override { UpdateSubscription(); }

    // The user of the session is a party to the deal.
    static bool IsUserParty(const ServerConnection::COrdoSession& session, const CDealRecord& deal);

private:
    std::unique_ptr<ISoundPlayer> m_player;
    ISoundSettings& m_settings;
    ISoundConfigurationPublisher& m_configuration;
    ServerConnection::COrdoPublisher* m_publisher = nullptr;
};
}
