/*
 * Plays one long file at a time through a SEFilePlayer that the source owns and replaces when
 * another path is loaded. Volume, mute and loop count are kept in the source and pushed to the
 * player on load and on change, so they outlast any one player. The player reports the end of a
 * file here, and the source passes it on to its delegate.
 */
#include "SELongAudioSource.h"

#include "SEAudioManager.h"
#include "SEUtilities.h"

NS_EM_BEGIN

SELongAudioSource* SELongAudioSource::create()
{
    SELongAudioSource* source = new SELongAudioSource();
    source->autorelease();
    return source;
}

SELongAudioSource::~SELongAudioSource()
{
    EM_SAFE_DELETE(audioSourcePlayer_);
}

void SELongAudioSource::load(const std::string& path)
{
    if (state_ == 1 && path == audioSourceFilePath_) {
        // The same file: back to its start without reopening it.
        pause();
        rewind();
    } else {
        if (state_ == 1) {
            EM_SAFE_DELETE(audioSourcePlayer_);
        }
        audioSourceFilePath_ = path;
        std::string full = SEUtilities::fullPathFromRelativePath(path);
        audioSourcePlayer_ = SEFilePlayer::createWithPath(full);
        if (audioSourcePlayer_) {
            audioSourcePlayer_->prepareToPlay();
            audioSourcePlayer_->setDelegate(this);
            if (delegate_) {
                delegate_->seAudioSourceFileDidChange(this);
            }
        }
    }
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
        audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    }
    state_ = 1;
}

void SELongAudioSource::play()
{
    if (!enabled_) {
        return;
    }
    systemPaused_ = false;
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

void SELongAudioSource::stop()
{
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->stop();
    }
}

void SELongAudioSource::pause()
{
    paused_ = true;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->pause();
    }
}

void SELongAudioSource::resume()
{
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

void SELongAudioSource::rewind()
{
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setCurrentTime(0.0);
    }
}

bool SELongAudioSource::isPlaying() const
{
    // `state_` alone does not prove that a player exists: load() sets it to 1 even when none could
    // be created.
    return state_ == 1 && audioSourcePlayer_ && audioSourcePlayer_->isPlaying();
}

void SELongAudioSource::setVolume(float volume)
{
    volume_ = volume;
    if (state_ == 1 && !mute_ && audioSourcePlayer_) {
        audioSourcePlayer_->setVolume(volume);
    }
}

// The wanted volume stays in `volume_` while the player is held at 0. Muting at 0.8 and then
// calling setVolume(0.5) leaves the player silent; unmuting gives it 0.5.
void SELongAudioSource::setMute(bool mute)
{
    if (mute == mute_) {
        return;
    }
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setVolume(mute ? 0.0f : volume_);
    }
    mute_ = mute;
}

// Disabling keeps the file loaded and puts it back at its start; since rewind() clears `paused_`,
// paused() then reads false. Enabling starts nothing by itself: play() has to be called again.
void SELongAudioSource::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        pause();
        rewind();
    }
}

void SELongAudioSource::setNumberOfLoops(int32_t loops)
{
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setNumberOfLoops(loops);
    }
    numberOfLoops_ = loops;
}

void SELongAudioSource::audioPlayerDidFinishPlaying(SEFilePlayer* player, bool successfully)
{
    if (delegate_) {
        delegate_->seAudioSourceDidFinishPlaying(this);
    }
}

void SELongAudioSource::audioPlayerBeginInterruption(SEFilePlayer* player)
{
}

// Background music is played again only if the manager still wants it. Other sources, and
// background music when no manager exists, go on without that question.
void SELongAudioSource::audioPlayerEndInterruption(SEFilePlayer* player)
{
    if (backgroundMusic_) {
        SEAudioManager* manager = SEAudioManager::existingManager();
        if (manager && !manager->willPlayBackgroundMusic()) {
            return;
        }
    }
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

NS_EM_END
