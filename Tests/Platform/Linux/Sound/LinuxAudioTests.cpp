#include "Platform/Linux/Sound/LinuxAudioOutput.h"
#include "Shared/Foundation/SystemClock.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

TEST(LinuxAudio, TheDefaultSinkOfAPrivateSoundServerIsMutedAndTurnedDown)
{
    const QString socket = homePath(u"pulse.socket"_s);
    const Program server(u"pulseaudio"_s,
                         {u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--disable-shm=yes"_s,
                          u"--use-pid-file=no"_s, u"-L"_s, u"module-null-sink"_s, u"-L"_s,
                          u"module-native-protocol-unix auth-anonymous=1 socket="_s + socket},
                         {{u"XDG_RUNTIME_DIR"_s, homePath(QString())}});
    ASSERT_TRUE(eventually([&] { return QFile::exists(socket); }));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));

    SystemClock clock;
    platform::LinuxAudioOutput output(clock);
    ASSERT_TRUE(eventually([&] { return output.defaultDevice().has_value(); }));
    const platform::AudioOutput::Device device = *output.defaultDevice();
    EXPECT_EQ(output.isMuted(device), false);
    EXPECT_FALSE(output.setMuted(device + 1, true));

    EXPECT_TRUE(output.setMuted(device, true));
    EXPECT_EQ(output.isMuted(device), true);
    EXPECT_TRUE(output.setVolume(device, 0.25F));
    EXPECT_NEAR(*output.volume(device), 0.25, 0.01);

    platform::LinuxAudioOutput another(clock);
    EXPECT_TRUE(eventually([&] { return another.isMuted(device) == true; })) << "the server keeps it";
}

TEST(LinuxAudio, WithoutASoundServerThereIsNoDevice)
{
    SystemClock clock;
    platform::LinuxAudioOutput output(clock);
    EXPECT_EQ(output.defaultDevice(), std::nullopt);
    EXPECT_FALSE(output.setMuted(1, true));
    EXPECT_FALSE(output.setVolume(1, 0.5F));
}

} // namespace orlune::test
