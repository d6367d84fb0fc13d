# Gives tasks written for the agent the parameter hash they expect.
module RunnerShims
  def self.params_from_env(env = ENV)
    env.each_with_object({}) do |(key, value), params|
      params[key.delete_prefix('PT_')] = value if key.start_with?('PT_')
    end
  end
end
