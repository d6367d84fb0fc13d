require 'json'

# Base class of Ruby tasks: reads the parameters from standard input, runs the
# task and prints its result, or its error, as one JSON object.
class TaskHelper
  def self.run
    input = $stdin.read.to_s
    params = input.strip.empty? ? {} : JSON.parse(input)
    puts new.task(**params.transform_keys(&:to_sym)).to_json
  rescue StandardError => e
    puts({ _error: { kind: 'task/error', msg: e.message } }.to_json)
    exit 1
  end
end
