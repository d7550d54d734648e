#include "modem/sequencecommands.h"

#include "modem/schedules.h"

namespace Modem {

std::vector<SequenceCommand> sequenceCommands(Sequence sequence, const CommandTable &table, ModemType type, bool invert,
                                              const ConfigurationSet &set)
{
    const std::span<const ScheduleStep> steps = sequence == Sequence::Autoset ? autosetSchedule() : sendAllSchedule();
    // The window's counter after a send: one on, and in Send All one more for a row sent as listed.
    const auto counterAfter = [sequence](const ScheduleStep &step, const Send &send) {
        return step.at + 1 + (sequence == Sequence::SendAll && send.asListed ? 1 : 0);
    };
    std::vector<SequenceCommand> commands;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::optional<Send> send = stepSend(steps[i], table, type, invert, set);
        // A row without a command (the GenPro25e has no SMS control mode) puts nothing on the line.
        if (!send || send->cell.joined().isEmpty())
            continue;
        SequenceCommand command{*send, 0};
        if (send->row == ResetRow) {
            // As long as the window's clock takes to the next command that reaches the line.
            int counter = counterAfter(steps[i], *send);
            int polls = 0;
            for (std::size_t j = i + 1; j < steps.size(); ++j) {
                const std::optional<Send> next = stepSend(steps[j], table, type, invert, set);
                if (!next)
                    continue;
                polls += qMax(0, steps[j].at - counter);
                if (!next->cell.joined().isEmpty())
                    break;
                counter = counterAfter(steps[j], *next);
            }
            command.pauseAfterMs = polls * CounterStepMs;
        }
        commands.push_back(command);
    }
    return commands;
}

} // namespace Modem
